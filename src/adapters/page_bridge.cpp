/*
 * Carries calls from a page's script into the program and the answers back. The interface script
 * in the page's world numbers each call and sends it as a document event; the bridge script in the
 * program's world holds it until the web channel is connected, then calls the bridge object. The
 * JSON reply returns as another event, and its number finds the waiting promise. hello() settles
 * the page's ready promise, and navigating() passes hand-offs on as a signal. Event names and JSON
 * fields must agree between both scripts and the C++ code.
 */
#include "adapters/page_bridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace lv {
namespace {

// The program's own world: the page's script cannot reach its objects.
constexpr quint32 kBridgeWorld = QWebEngineScript::ApplicationWorld;

// In the program's world of the top-level document: connects to the channel, answers the
// page's calls (events on the document) through it, and reports navigations of the document
// to hand-off addresses, which the browser could not load, with the document's true address.
const char* const kBridgeSource = R"JS(
(function () {
  'use strict';
  if (window.top !== window || window.__lanternvaleBridge) return;
  window.__lanternvaleBridge = true;
  var host = null;
  var waiting = [];
  function withHost(action) {
    if (host) { action(host); return; }
    waiting.push(action);
    connect();
  }
  function tell(type, message) {
    document.dispatchEvent(new CustomEvent(type, { detail: JSON.stringify(message) }));
  }
  if (window.navigation && window.navigation.addEventListener) {
    window.navigation.addEventListener('navigate', function (event) {
      var url = event.destination && event.destination.url;
      if (typeof url !== 'string' || !/^client:/i.test(url)) return;
      if (event.cancelable) event.preventDefault();
      var from = location.href;
      withHost(function (h) { h.navigating(url, from); });
    });
  }
  document.addEventListener('lanternvale:call', function (event) {
    var call;
    try { call = JSON.parse(String(event.detail)); } catch (e) { return; }
    if (!call || typeof call.id !== 'number' || typeof call.name !== 'string' ||
        !Array.isArray(call.args)) return;
    var args = JSON.stringify(call.args.map(String));
    var from = location.href;
    withHost(function (h) {
      h.call(call.name, args, from, function (answer) {
        var message;
        try { message = JSON.parse(answer); } catch (e) { message = { ok: false, error: 'no answer' }; }
        message.id = call.id;
        tell('lanternvale:answer', message);
      });
    });
  });
  var connected = false;
  function connect() {
    if (connected || typeof qt === 'undefined' || !qt.webChannelTransport) return;
    connected = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.lanternvale;
      waiting.splice(0).forEach(function (action) { action(host); });
      host.hello(location.href, function (state) { tell('lanternvale:state', JSON.parse(state)); });
    });
  }
  // Web pages may use the interface and learn so at once; other documents (the blank and
  // loading pages) connect only if they hand off.
  if (/^https?:$/.test(location.protocol)) {
    connect();
    if (!connected) document.addEventListener('DOMContentLoaded', connect);
  }
})();
)JS";

// In the page's own world of the top-level document: the interface as the page's script sees
// it. Every call goes out as an event on the document and comes back as one.
const char* const kInterfaceSource = R"JS(
(function () {
  'use strict';
  if (window.top !== window || !/^https?:$/.test(location.protocol) ||
      Object.prototype.hasOwnProperty.call(window, 'lanternvale')) return;
  var pending = new Map();
  var nextId = 1;
  var settle;
  var ready = new Promise(function (resolve, reject) { settle = { resolve: resolve, reject: reject }; });
  ready.catch(function () {});
  document.addEventListener('lanternvale:state', function (event) {
    var state;
    try { state = JSON.parse(String(event.detail)); } catch (e) { return; }
    if (state.available) settle.resolve({ window: state.window });
    else settle.reject(new Error(state.error));
  });
  document.addEventListener('lanternvale:answer', function (event) {
    var answer;
    try { answer = JSON.parse(String(event.detail)); } catch (e) { return; }
    var waiter = pending.get(answer.id);
    if (!waiter) return;
    pending.delete(answer.id);
    if (answer.ok) waiter.resolve(answer.value);
    else waiter.reject(new Error(answer.error));
  });
  function call(name, args) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject });
      document.dispatchEvent(new CustomEvent('lanternvale:call', {
        detail: JSON.stringify({ id: id, name: name, args: Array.prototype.map.call(args, String) })
      }));
    });
  }
  Object.defineProperty(window, 'lanternvale', {
    value: Object.freeze({
      ready: ready,
      check: function () { return call('check', arguments).then(Number); },
      jumpTo: function () { return call('jumpTo', arguments).then(function () {}); },
      showTip: function () { return call('showTip', arguments).then(function () {}); },
      echo: function () { return call('echo', arguments); }
    })
  });
})();
)JS";

// Injection at document creation puts the script ahead of the page's own, so the interface is
// defined when they run. Subframes are left out here, and both scripts check window.top as well.
QWebEngineScript TopLevelScript(const QString& name, quint32 world, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(source);
  return script;
}

// Reads the channel's JavaScript from Qt's own resources; if that cannot be opened the result is
// empty, and the bridge script has no QWebChannel to connect with.
QString ChannelLibrary() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString Json(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

// The page owns the bridge and the bridge owns the channel; setWebChannel() itself takes no
// ownership.
PageBridge::PageBridge(QWebEnginePage* page) : QObject(page) {
  auto* channel = new QWebChannel(this);
  // The bridge script looks this object up as channel.objects.lanternvale, so the name has to
  // match.
  channel->registerObject(QStringLiteral("lanternvale"), this);
  page->setWebChannel(channel, kBridgeWorld);
  QWebEngineScriptCollection& scripts = page->scripts();
  // The library stands ahead of the bridge's source in one script, so that QWebChannel is defined
  // in the same world before connect() uses it.
  scripts.insert(TopLevelScript(QStringLiteral("lanternvale-channel"), kBridgeWorld,
                                ChannelLibrary() + QString::fromUtf8(kBridgeSource)));
  // This one runs in the page's world, where the page's script can see window.lanternvale; it has
  // no channel, just events.
  scripts.insert(TopLevelScript(QStringLiteral("lanternvale-interface"),
                                QWebEngineScript::MainWorld, QString::fromUtf8(kInterfaceSource)));
}

// Takes effect from the next hello() or call(). A document that has already said hello keeps its
// first answer, since its ready promise settles once, so set this before the page loads.
void PageBridge::SetCallHandler(QString window_name, AccessCheck may_use, CallHandler handler) {
  windowName_ = std::move(window_name);
  mayUse_ = std::move(may_use);
  handler_ = std::move(handler);
}

// Answers the script's greeting after it connects; the JSON becomes the lanternvale:state event,
// which resolves the page's ready with the window's name or rejects it with the error.
QString PageBridge::hello(const QString& documentAddress) {
  const PageDocument caller{documentAddress};
  if (!mayUse_ || !handler_) {
    return Json({{QStringLiteral("available"), false},
                 {QStringLiteral("error"), QStringLiteral("this window offers no interface")}});
  }
  if (!mayUse_(caller)) {
    return Json({{QStringLiteral("available"), false},
                 {QStringLiteral("error"), QStringLiteral("not available on this page")}});
  }
  return Json({{QStringLiteral("available"), true}, {QStringLiteral("window"), windowName_}});
}

// Access is not checked here: the handler has to refuse callers that may not use the interface,
// whatever hello() told them.
QString PageBridge::call(const QString& name, const QString& argsJson,
                         const QString& documentAddress) {
  std::vector<std::u16string> args;
  // The script has turned each argument into a string, so check('a', 5) arrives as ["a","5"]. Text
  // that is not a JSON array gives an empty list, and an element that is not a string gives an
  // empty string.
  for (const auto& value : QJsonDocument::fromJson(argsJson.toUtf8()).array()) {
    args.push_back(value.toString().toStdU16String());
  }
  PageAnswer answer;
  if (!handler_) {
    answer.error = QStringLiteral("this window offers no interface");
  } else {
    answer = handler_(name, args, PageDocument{documentAddress});
  }
  if (!answer.ok)
    return Json({{QStringLiteral("ok"), false}, {QStringLiteral("error"), answer.error}});
  QJsonObject reply{{QStringLiteral("ok"), true}};
  // A null value is left out, so the page's promise resolves with undefined; an empty string that
  // is not null is sent as it is.
  if (!answer.value.isNull()) reply.insert(QStringLiteral("value"), answer.value);
  return Json(reply);
}

// Passes the address on and loads nothing; the script has already cancelled the navigation where
// the event allowed it.
void PageBridge::navigating(const QString& url, const QString& documentAddress) {
  emit topLevelHandOff(url, documentAddress);
}

}  // namespace lv
