// A loopback page server for the cache tests: "/page" sets a persistent cookie
// ("keep=persistent") and a session cookie ("login=session-token") and loads "/res.js", a
// script the browser may cache for an hour, which sets the title to "script ran". It
// remembers every request with the cookies it carried.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace lvtest {

class CookiePageServer : public QObject {
 public:
  struct Request {
    QByteArray path;
    QByteArray cookies;
  };
  QList<Request> requests;

  // Listens on a free loopback port (check with Listening()).
  CookiePageServer();
  bool Listening() const { return server_.isListening(); }
  QString Host() const;
  QUrl Url(const QString& path) const;
  // Also serves the page at this path (a start page, say).
  void AddPagePath(const QByteArray& path) { page_paths_.append(path); }
  int Count(const QByteArray& path) const;
  QByteArray LastCookies(const QByteArray& path) const;

 private:
  void Answer(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QList<QByteArray> page_paths_{"/page"};
};

}  // namespace lvtest
