#include "support/page_server.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace lvtest {

PageServer::PageServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool PageServer::Start() { return server_.listen(QHostAddress::LocalHost, 0); }

QString PageServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

QString PageServer::Url(const QString& path) const { return QStringLiteral("http://") + Host() + path; }

int PageServer::Count(const QString& path) const {
  int count = 0;
  for (const QString& target : requests_) count += target.section(QLatin1Char('?'), 0, 0) == path;
  return count;
}

void PageServer::AddPage(const QString& path, const QByteArray& body, const QByteArray& type) {
  pages_.insert(path, {type, body});
}

void PageServer::Serve(QTcpSocket* socket) {
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  socket->setProperty("head", head);
  if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  socket->setProperty("answered", true);
  const QList<QByteArray> request_line = head.left(head.indexOf("\r\n")).split(' ');
  const QString target = request_line.size() >= 2 ? QString::fromUtf8(request_line.at(1)) : QString();
  requests_.append(target);
  const QString path = target.section(QLatin1Char('?'), 0, 0);

  QByteArray status = "404 Not Found", type = "text/plain", body = "not found";
  if (pages_.contains(path)) {
    status = "200 OK";
    type = pages_.value(path).first;
    body = pages_.value(path).second;
  } else if (!root_.isEmpty() && !path.contains(QLatin1String(".."))) {
    QFile file(root_ + path);
    if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
      status = "200 OK";
      body = file.readAll();
      type = path.endsWith(QLatin1String(".html")) ? "text/html; charset=utf-8" : "application/octet-stream";
    }
  }
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace lvtest
