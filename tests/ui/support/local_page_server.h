// A tiny HTTP server on 127.0.0.1 for UI tests: serves fixed pages by path (the query is
// ignored for the lookup), counts the requests per path and closes each connection after its
// answer. Header-only so that every UI test can use it without linking anything.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace lv::test {

class LocalPageServer {
 public:
  LocalPageServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  // Listens on a free loopback port.
  bool Start() { return server_.listen(QHostAddress::LocalHost, 0); }
  quint16 Port() const { return server_.serverPort(); }
  QString Url(const QString& path_and_query) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path_and_query);
  }

  void AddPage(const QString& path, const QByteArray& html) { pages_[path] = html; }
  int Requests(const QString& path) const { return requests_.value(path); }

 private:
  void Serve(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const int header_end = buffer.indexOf("\r\n\r\n");
    if (header_end < 0) return;
    const QList<QByteArray> request_line = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffers_.remove(socket);
    QString path = request_line.size() >= 2 ? QString::fromLatin1(request_line[1]) : QString();
    const int query = path.indexOf(QLatin1Char('?'));
    if (query >= 0) path.truncate(query);
    ++requests_[path];
    QByteArray status = "200 OK";
    QByteArray body;
    if (auto it = pages_.constFind(path); it != pages_.constEnd()) {
      body = *it;
    } else {
      status = "404 Not Found";
      body = "<html><head><title>Not found</title></head><body>not found</body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QString, QByteArray> pages_;
  QHash<QString, int> requests_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace lv::test
