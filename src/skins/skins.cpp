#include "skins/skins.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/skin_scale.h"
#include "pictures/picture_file.h"

// The pictures are compiled into a static library; without a reference from code the linker
// drops their registration, so they are registered explicitly before the first use.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skin_pixels); }

namespace lv::skins {
namespace {

const QString kRoot = QStringLiteral(":/skins/");
const QString kSuffix = QStringLiteral(".px");
const QString kTwinMark = QStringLiteral("@");

void EnsureRegistered() {
  static const bool registered = (RegisterSkinResources(), true);
  (void)registered;
}

QImage Unpack(const QString& path) {
  const QResource file(path);
  return file.isValid() ? pictures::UnpackPicture(file.uncompressedData()) : QImage();
}

// An "@2x" picture gets a device pixel ratio of 2, so it is drawn at the picture's own logical
// size. A picture without a twin falls back to its own painting.
QImage UnpackPainting(const QString& name, int scale) {
  if (scale > 1) {
    QImage twin =
        Unpack(kRoot + QString::fromStdString(lv::skins::PictureName(name.toStdString(), scale)) +
               kSuffix);
    if (!twin.isNull()) {
      twin.setDevicePixelRatio(scale);
      return twin;
    }
  }
  return Unpack(kRoot + name + kSuffix);
}

// Pictures unpacked ahead of their first use, by name, beside the building of the windows and
// the browser engine's own start-up.
class UnpackedPictures {
 public:
  ~UnpackedPictures() {
    if (worker_.joinable()) worker_.join();
  }

  void Start() {
    std::lock_guard lock(mutex_);
    if (worker_.joinable()) return;  // started already
    std::vector<QString> names;
    for (QDirIterator it(kRoot, {QLatin1Char('*') + kSuffix}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      const QString name = path.mid(kRoot.size(), path.size() - kRoot.size() - kSuffix.size());
      if (!name.contains(kTwinMark)) names.push_back(name);  // UnpackPainting picks the twin itself
    }
    // The launcher shows first; the other windows' pictures are needed right after.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.startsWith(QLatin1String("launcher/")) && !b.startsWith(QLatin1String("launcher/"));
    });
    worker_ = std::thread([this, names = std::move(names), scale = PictureScale()] {
      for (const QString& name : names) {
        if (Wanted(name)) Store(name, UnpackPainting(name, scale));
      }
    });
  }

  // The unpacked picture, unpacking it here when it is not there yet. A picture is handed out
  // once and not kept: its pixmap holds the pixels from then on.
  QImage Take(const QString& name, int scale) {
    {
      std::lock_guard lock(mutex_);
      taken_.insert(name);
      if (const auto it = images_.find(name); it != images_.end()) {
        QImage image = std::move(it->second);
        images_.erase(it);
        // Unpacked for the screens as they were at the start; a screen that came or went since
        // may want the other painting.
        if (image.isNull() || std::lround(image.devicePixelRatio()) == scale) return image;
      }
    }
    return UnpackPainting(name, scale);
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

UnpackedPictures& Pictures() {
  static UnpackedPictures pictures;
  return pictures;
}

}  // namespace

void Preload() {
  EnsureRegistered();
  Pictures().Start();
}

QPixmap Load(const QString& name) {
  const QImage image = TakeImage(name, PictureScale());
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The highest device pixel ratio among the application's screens picks the twin at twice the
// size where there is more than one device pixel a logical pixel. The screens live on the
// user-interface thread.
int PictureScale() {
  return lv::skins::PictureScaleFor(qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
}

QImage TakeImage(const QString& name, int scale) {
  EnsureRegistered();
  return Pictures().Take(name, scale);
}

}  // namespace lv::skins
