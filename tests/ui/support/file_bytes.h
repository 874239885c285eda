// Test files for the program's own binary formats: a good file with one field changed.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

// `file` with the 32-bit little-endian integer at byte `at` replaced by `value`.
inline QByteArray WithInt32At(QByteArray file, int at, std::int32_t value) {
  qToLittleEndian(value, file.data() + at);
  return file;
}
