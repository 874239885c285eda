/*
 * Answers HTTP requests on the loopback address from pages held in memory, then from files under
 * an optional root folder. Each connection's bytes gather in a property of its socket until the
 * header block is complete; the request is then logged, looked up by its path without the query,
 * answered, and the connection closed. Redirects are stored as ordinary pages with their own
 * status line, so one lookup serves both. The counting and cookie queries read the same log that
 * serving fills.
 */
#include "support/page_server.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace lvtest {

PageServer::PageServer(QObject* parent) : QObject(parent) {
  // One signal may stand for several waiting connections, so the loop takes them until none is
  // left.
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool PageServer::Start(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

QString PageServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

QString PageServer::Url(const QString& path) const {
  return QStringLiteral("http://") + Host() + path;
}

void PageServer::AddPage(const QString& path, const QByteArray& body, const QByteArray& type,
                         const QByteArray& headers) {
  pages_.insert(path, {type, body, headers});
}

// Shares the page table with AddPage, so the later call for a path wins. A status missing from the
// table gets the reason "Redirect".
void PageServer::AddRedirect(const QString& path, int status, const QByteArray& location) {
  static const QHash<int, QByteArray> reasons = {{301, "Moved Permanently"},
                                                 {302, "Found"},
                                                 {303, "See Other"},
                                                 {307, "Temporary Redirect"},
                                                 {308, "Permanent Redirect"}};
  pages_.insert(path, {"text/plain", QByteArray(),
                       "Cache-Control: no-store\r\nLocation: " + location + "\r\n",
                       QByteArray::number(status) + ' ' + reasons.value(status, "Redirect")});
}

QStringList PageServer::Requests() const {
  QStringList targets;
  for (const Request& request : log_) targets.append(request.target);
  return targets;
}

int PageServer::Count(const QString& path) const {
  int count = 0;
  for (const Request& request : log_) count += request.path == path;
  return count;
}

// Searches from the newest entry back. An empty result can also mean that the last request carried
// no cookies.
QByteArray PageServer::LastCookies(const QString& path) const {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (it->path == path) return it->cookies;
  }
  return {};
}

// Runs on each readyRead, since a request may arrive in pieces. The "answered" flag keeps later
// bytes on the connection from being logged or answered as another request.
void PageServer::Serve(QTcpSocket* socket) {
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  socket->setProperty("head", head);
  const qsizetype head_end = head.indexOf("\r\n\r\n");
  if (head_end < 0 || socket->property("answered").toBool()) return;
  socket->setProperty("answered", true);
  const QList<QByteArray> lines = head.left(head_end).split('\n');
  // Splitting at '\n' leaves a '\r' that trimmed() removes: "GET /page?x=1 HTTP/1.1" gives the
  // target "/page?x=1" and the path "/page".
  const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
  Request request;
  request.target = request_line.size() >= 2 ? QString::fromUtf8(request_line.at(1)) : QString();
  request.path = request.target.section(QLatin1Char('?'), 0, 0);
  for (const QByteArray& line : lines) {
    if (line.toLower().startsWith("cookie:")) request.cookies = line.mid(7).trimmed();
  }
  // Logged before the lookup, so requests that end in a 404 or are held count too.
  log_.append(request);
  const QString& path = request.path;

  QByteArray status = "404 Not Found", type = "text/plain", body = "not found",
             headers = "Cache-Control: no-store\r\n";
  bool found = false;
  if (pages_.contains(path)) {
    const Page& page = pages_[path];
    status = page.status;
    type = page.type;
    body = page.body;
    headers = page.headers;
    found = true;
  } else if (!root_.isEmpty() && !path.contains(QLatin1String(".."))) {
    QFile file(root_ + path);
    if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
      status = "200 OK";
      body = file.readAll();
      type = path.endsWith(QLatin1String(".html")) ? "text/html; charset=utf-8"
                                                   : "application/octet-stream";
      found = true;
    }
  }
  // The socket stays open without a reply, so the client keeps waiting.
  if (!found && hold_unknown_) return;
  // The page's headers run straight into Content-Length, which is why each of their lines must end
  // in CRLF.
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" + headers +
                "Content-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body);
  // Closes only after the pending bytes are written; the disconnected signal then deletes the
  // socket.
  socket->disconnectFromHost();
}

// Only "keep" has a Max-Age, which makes it outlive the browser session. The pages are no-store
// while the script is cacheable, so a repeat visit can request the page again without "/res.js".
void AddCookiePages(PageServer& server, const QStringList& page_paths) {
  server.AddPage(QStringLiteral("/res.js"), "document.title = 'script ran';",
                 "application/javascript", "Cache-Control: max-age=3600\r\n");
  for (const QString& path : page_paths) {
    server.AddPage(path,
                   "<html><head><script src='/res.js'></script></head><body>page</body></html>",
                   "text/html",
                   "Cache-Control: no-store\r\n"
                   "Set-Cookie: keep=persistent; Max-Age=86400; Path=/\r\n"
                   "Set-Cookie: login=session-token; Path=/\r\n");
  }
}

}  // namespace lvtest
