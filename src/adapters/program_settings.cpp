/*
 * Keeps the two sound switches as booleans under the keys below; loading and saving each open
 * their own QSettings object, so no state stays here between calls.
 */
#include "adapters/program_settings.h"

#include <QSettings>
#include <QString>

namespace lv {

namespace {

QSettings Settings() {
  return {QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("lanternvale"),
          QStringLiteral("lanternvale")};
}

const QString kMuted = QStringLiteral("sound/muted");
const QString kMuteWhileHidden = QStringLiteral("sound/mute_while_hidden");

}  // namespace

lv::game::GameSoundChoice LoadGameSoundChoice() {
  const QSettings settings = Settings();
  // The fallbacks come from a default-constructed choice and apply key by key, so one missing key
  // leaves the other's stored value in force.
  const lv::game::GameSoundChoice first_run;
  return {settings.value(kMuted, first_run.muted).toBool(),
          settings.value(kMuteWhileHidden, first_run.mute_while_hidden).toBool()};
}

void SaveGameSoundChoice(const lv::game::GameSoundChoice& choice) {
  QSettings settings = Settings();
  settings.setValue(kMuted, choice.muted);
  settings.setValue(kMuteWhileHidden, choice.mute_while_hidden);
  settings.sync();
}

}  // namespace lv
