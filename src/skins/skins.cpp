#include "skins/skins.h"

#include <QDirIterator>
#include <QImage>
#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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

// Pictures decoded ahead of their first use, by name, beside the building of the windows and
// the browser engine's own start-up.
class DecodedPictures {
 public:
  ~DecodedPictures() {
    if (worker_.joinable()) worker_.join();
  }

  void Start() {
    std::lock_guard lock(mutex_);
    if (worker_.joinable()) return;  // started already
    std::vector<QString> names;
    for (QDirIterator it(kRoot, {QStringLiteral("*.png")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      names.push_back(path.mid(kRoot.size(), path.size() - kRoot.size() - kSuffix.size()));
    }
    // The launcher shows first; the other windows' pictures are needed right after.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.startsWith(QLatin1String("launcher/")) && !b.startsWith(QLatin1String("launcher/"));
    });
    worker_ = std::thread([this, names = std::move(names)] {
      for (const QString& name : names) {
        if (Wanted(name)) Store(name, QImage(kRoot + name + kSuffix));
      }
    });
  }

  // The decoded picture, decoding it here when it is not there yet. A picture is handed out
  // once and not kept: its pixmap holds the pixels from then on.
  QImage Take(const QString& name) {
    {
      std::lock_guard lock(mutex_);
      taken_.insert(name);
      if (const auto it = images_.find(name); it != images_.end()) {
        QImage image = std::move(it->second);
        images_.erase(it);
        return image;
      }
    }
    return QImage(kRoot + name + kSuffix);
  }

 private:
  bool Wanted(const QString& name) {
    std::lock_guard lock(mutex_);
    return !taken_.contains(name);
  }
  void Store(const QString& name, QImage image) {
    std::lock_guard lock(mutex_);
    if (!taken_.contains(name)) images_.emplace(name, std::move(image));
  }

  std::mutex mutex_;
  std::unordered_map<QString, QImage> images_;
  std::unordered_set<QString> taken_;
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
  const QImage image = Pictures().Take(name);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace lv::skins
