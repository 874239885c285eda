#include "skins/skins.h"

#include <QDirIterator>
#include <QImage>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

// The pictures are compiled into a static library; without a reference from code the linker
// drops their registration, so they are registered explicitly before the first use.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skins); }

namespace lv::skins {
namespace {

const QString kRoot = QStringLiteral(":/skins/");
const QString kSuffix = QStringLiteral(".png");

void EnsureRegistered() {
  static const bool registered = (RegisterSkinResources(), true);
  (void)registered;
}

// Pictures decoded ahead of their first use, by name. Decoding needs no display, so it runs
// beside the toolkit's and the browser engine's own start-up.
class DecodedPictures {
 public:
  ~DecodedPictures() {
    if (worker_.joinable()) worker_.join();
  }

  void Start() {
    std::lock_guard lock(mutex_);
    if (worker_.joinable()) return;
    std::vector<QString> names;
    for (QDirIterator it(kRoot, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      names.push_back(path.mid(kRoot.size(), path.size() - kRoot.size() - kSuffix.size()));
    }
    // The launcher shows first; the other windows' pictures are needed right after.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.startsWith(QLatin1String("launcher/")) && !b.startsWith(QLatin1String("launcher/"));
    });
    worker_ = std::thread([this, names = std::move(names)] {
      for (const QString& name : names) {
        if (Find(name)) continue;  // the user-interface thread got there first
        Store(name, QImage(kRoot + name + kSuffix));
      }
    });
  }

  // The decoded picture, decoding it here when it is not there yet.
  QImage Get(const QString& name) {
    if (auto found = Find(name)) return *found;
    QImage image(kRoot + name + kSuffix);
    Store(name, image);
    return image;
  }

 private:
  std::optional<QImage> Find(const QString& name) {
    std::lock_guard lock(mutex_);
    const auto it = images_.find(name);
    if (it == images_.end()) return std::nullopt;
    return it->second;
  }
  void Store(const QString& name, const QImage& image) {
    std::lock_guard lock(mutex_);
    images_.emplace(name, image);
  }

  std::mutex mutex_;
  std::unordered_map<QString, QImage> images_;
  std::thread worker_;
};

DecodedPictures& Pictures() {
  static DecodedPictures pictures;
  return pictures;
}

}  // namespace

void Preload() {
  EnsureRegistered();
  Pictures().Start();
}

QPixmap Load(const QString& name) {
  EnsureRegistered();
  const QImage image = Pictures().Get(name);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace lv::skins
