/*
 * Turns picture resources of the running module into premultiplied pixels, and such pixels into
 * GDI bitmaps that blend onto a device context. A picture name becomes a resource name, the
 * resource's bytes run through the imaging component's decoder and converter, and a SkinPicture
 * copies the outcome into a bitmap it owns. Failures on the way give empty pixels, and empty
 * pixels make a SkinPicture that draws nothing; NeededSkinPixels throws instead.
 */
#include "win32/adapters/skin_pictures.h"

#include <cstring>
#include <cwctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <wincodec.h>

#include "core/skin_scale.h"

namespace lv::win32 {
namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  // Hands out the bare slot without releasing what it holds, so it may be filled once per object;
  // a second filling would lose the first reference.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// The resource's bytes, which live as long as the program; empty when there is none.
std::pair<const BYTE*, DWORD> ResourceBytes(const std::wstring& name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (found == nullptr) return {nullptr, 0};
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  if (loaded == nullptr || size == 0) return {nullptr, 0};
  return {static_cast<const BYTE*>(LockResource(loaded)), size};
}

}  // namespace

// Works byte by byte. Names that differ just in letter case, or in having '/' where the other has
// '@', end at the same resource.
std::wstring PictureResourceName(std::string_view name) {
  std::wstring resource;
  for (const char c : name) {
    if (c == '/' || c == '@') {
      resource += L'_';
    } else {
      // The cast keeps a byte above 0x7F from reaching towupper as a negative number.
      resource += static_cast<wchar_t>(std::towupper(static_cast<unsigned char>(c)));
    }
  }
  return resource;
}

PicturePixels NeededSkinPixels(std::string_view name, int scale) {
  PicturePixels pixels = LoadSkinPixels(lv::skins::PictureName(name, scale));
  if (pixels.Empty()) throw std::runtime_error("skin picture " + std::string(name) + " unreadable");
  return pixels;
}

PicturePixels LoadSkinPixels(std::string_view name) {
  const auto [bytes, size] = ResourceBytes(PictureResourceName(name));
  if (bytes == nullptr) return {};
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))))
    return {};
  ComRef<IWICStream> stream;
  // The stream reads the resource's bytes in place and makes no copy; that holds because they stay
  // mapped for the whole run. The cast only satisfies the signature, as decoding just reads.
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size)))
    return {};
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  // Each step needs the object made by the one before, and the chain stops at the first failure.
  // The target format lies in memory as blue, green, red, alpha, which a little-endian 32-bit read
  // sees as 0xAARRGGBB.
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {};
  UINT width = 0;
  UINT height = 0;
  // A picture of more than 16384 pixels a side is no skin of ours.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 ||
      height > 16384)
    return {};
  PicturePixels picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  // The side limit above keeps this in 32 bits: 16384 * 4 is 65536 bytes a row, and 16384 such
  // rows make 1073741824.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                   reinterpret_cast<BYTE*>(picture.pixels.data()))))
    return {};
  return picture;
}

SkinPicture::SkinPicture(const PicturePixels& pixels) {
  if (pixels.Empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top-down, as the pixels are held
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr || bits == nullptr) {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    return;
  }
  // One copy does for all rows: at four bytes a pixel a row always ends on the four-byte boundary
  // that a DIB asks for, so there is no padding. The vector must hold exactly width * height
  // pixels. The sizes are set last, so a failed bitmap leaves them at zero.
  std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * sizeof pixels.pixels[0]);
  width_ = pixels.width;
  height_ = pixels.height;
}

SkinPicture::~SkinPicture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

// The source is left empty, so the bitmap has one owner and is deleted once.
SkinPicture::SkinPicture(SkinPicture&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

SkinPicture& SkinPicture::operator=(SkinPicture&& other) noexcept {
  // Without this test a self-move would delete the bitmap and then keep its dead handle.
  if (this != &other) {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

void SkinPicture::Draw(HDC dc, const RECT& target) const {
  if (bitmap_ == nullptr || target.right <= target.left || target.bottom <= target.top) return;
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return;
  HGDIOBJ old = SelectObject(source, bitmap_);
  // A constant alpha of 255 leaves the blending to the pixels' own alpha, whose colours must
  // already be premultiplied.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
             source, 0, 0, width_, height_, blend);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace lv::win32
