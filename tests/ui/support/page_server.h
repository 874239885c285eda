// The HTTP server of the UI tests, on 127.0.0.1: fixed pages from memory and, if given, files
// from a folder, one request per connection. It records every request with the cookies it
// carried; paths it has nothing for get a 404, or no answer at all when asked to hold them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace lvtest {

class PageServer : public QObject {
 public:
  struct Request {
    QString target;  // as sent, query included
    QString path;    // without the query
    QByteArray cookies;
  };

  explicit PageServer(QObject* parent = nullptr);
  // Listens on a free loopback port, or on `port`; false when that fails.
  bool Start(quint16 port = 0);
  quint16 Port() const { return server_.serverPort(); }
  // "127.0.0.1:<port>"
  QString Host() const;
  // "http://127.0.0.1:<port>" + path
  QString Url(const QString& path) const;

  // Serves body at path (path without query; the query is ignored when matching). headers are
  // further response header lines, each ending in CRLF.
  void AddPage(const QString& path, const QByteArray& body,
               const QByteArray& type = "text/html; charset=utf-8",
               const QByteArray& headers = "Cache-Control: no-store\r\n");
  // Answers requests for path (query ignored) with `status` (301, 302, 303, 307 or 308) and
  // `location` as the Location header, without a body.
  void AddRedirect(const QString& path, int status, const QByteArray& location);
  // Serves the files under root for paths that have no page of their own.
  void SetRoot(const QString& root) { root_ = root; }
  // Leaves requests for paths it has nothing for unanswered (a page that never loads).
  void HoldUnknownPaths() { hold_unknown_ = true; }

  // Every request target seen so far, query included, in arrival order.
  QStringList Requests() const;
  // Every request seen so far with its cookies, in arrival order.
  const QList<Request>& Log() const { return log_; }
  // How many requests asked for path (the query left aside).
  int Count(const QString& path) const;
  // The cookies of the last request for path; empty when there was none.
  QByteArray LastCookies(const QString& path) const;

 private:
  struct Page {
    QByteArray type;
    QByteArray body;
    QByteArray headers;
    QByteArray status = "200 OK";
  };
  void Serve(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QString, Page> pages_;
  QString root_;
  bool hold_unknown_ = false;
  QList<Request> log_;
};

// The cache tests' pages: each of page_paths sets a persistent cookie ("keep=persistent") and
// a session cookie ("login=session-token") and loads "/res.js", a script the browser may cache
// for an hour, which sets the title to "script ran".
void AddCookiePages(PageServer& server, const QStringList& page_paths);

}  // namespace lvtest
