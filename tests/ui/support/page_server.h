// A tiny HTTP server on 127.0.0.1 for UI tests: serves fixed pages from memory and, if given,
// files from a folder. One request per connection.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace lvtest {

class PageServer : public QObject {
 public:
  explicit PageServer(QObject* parent = nullptr);
  // Listens on a free loopback port; false when that fails.
  bool Start();
  quint16 Port() const { return server_.serverPort(); }
  // "127.0.0.1:<port>"
  QString Host() const;
  // "http://127.0.0.1:<port>" + path
  QString Url(const QString& path) const;

  // Serves body at path (path without query; the query is ignored when matching).
  void AddPage(const QString& path, const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8");
  // Serves the files under root for paths that have no page of their own.
  void SetRoot(const QString& root) { root_ = root; }

  // Every request target seen so far, query included, in arrival order.
  QStringList Requests() const { return requests_; }
  // How many requests asked for path (the query left aside).
  int Count(const QString& path) const;

 private:
  void Serve(class QTcpSocket* socket);

  QTcpServer server_;
  QHash<QString, QPair<QByteArray, QByteArray>> pages_;
  QString root_;
  QStringList requests_;
};

}  // namespace lvtest
