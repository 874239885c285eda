/*
 * Answers HTTP requests on a loopback port from the test's own event loop and logs each one. A
 * socket's readyRead signal leads to Answer, which collects bytes per socket in pending_ until the
 * header block is whole, appends a Request to requests, writes one response and closes. Count and
 * LastCookies read that log, so the event loop must run between a page load and the question about
 * it.
 */
#include "support/cookie_page_server.h"

#include <QTcpSocket>

namespace lvtest {

CookiePageServer::CookiePageServer() {
  // Port 0 lets the system pick a free port, so Host and Url are of use only once this call has
  // succeeded.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
    }
  });
}

QString CookiePageServer::Host() const {
  return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
}

QUrl CookiePageServer::Url(const QString& path) const {
  return QUrl(QStringLiteral("http://") + Host() + path);
}

int CookiePageServer::Count(const QByteArray& path) const {
  int n = 0;
  for (const Request& r : requests) n += r.path == path;
  return n;
}

QByteArray CookiePageServer::LastCookies(const QByteArray& path) const {
  for (auto it = requests.rbegin(); it != requests.rend(); ++it)
    if (it->path == path) return it->cookies;
  return {};
}

void CookiePageServer::Answer(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  const int end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  // The lines are copied out first, because the remove below ends the entry that buffer refers to.
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  pending_.remove(socket);
  Request request;
  // "GET /page?x=1 HTTP/1.1" gives "/page?x=1" and then "/page"; value() turns a missing part into
  // an empty path.
  request.path = lines.value(0).split(' ').value(1).split('?').value(0);
  // The split at '\n' leaves a '\r' on each line, which trimmed() drops; 7 is the length of
  // "cookie:".
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("cookie:")) request.cookies = line.mid(7).trimmed();
  requests.append(request);

  QByteArray headers, body;
  if (request.path == "/res.js") {
    headers = "Content-Type: application/javascript\r\nCache-Control: max-age=3600\r\n";
    body = "document.title = 'script ran';";
  } else if (page_paths_.contains(request.path)) {
    headers =
        "Content-Type: text/html\r\nCache-Control: no-store\r\n"
        "Set-Cookie: keep=persistent; Max-Age=86400; Path=/\r\n"
        "Set-Cookie: login=session-token; Path=/\r\n";
    body = "<html><head><script src='/res.js'></script></head><body>page</body></html>";
  } else {
    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  socket->write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace lvtest
