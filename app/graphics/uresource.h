#pragma once
// The program's resources, looked up by name. They live in Qt's resource system under the
// folder of their type, each under its own name without extension:
//   ":/rcdata/<Name>"        raw data: the flag icons ("EN", "PT_BR", ...), the icons
//                            ("Zeduzuravi", "TrWord", ...) and the bitmap files "HintInfo", "Search";
//   ":/bitmap/<Name>"        the balloon's bitmaps ("XPINFO", ...);
//   ":/wave/<Name>"          sounds ("XPBalloon");
//   ":/imagelist/<Name>/<i>" picture i of a tool bar's image list ("ImageList9", ...).
// Names are matched without regard to case, as the platform's resource look-up does. A name
// that is not there, or that holds a path separator, raises EResNotFound.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <string>

#include "app/graphics/ImageList.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

enum class TResourceType { RCData, Bitmap, Wave };

// The class library's missing-resource error: "Resource <Name> not found".
class EResNotFound : public Exception {
public:
  explicit EResNotFound(const std::string& name) : Exception("Resource " + name + " not found") {}
};

// A picture that cannot be read: "Bitmap image is not valid", "Icon image is not valid".
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

// The path of resource Name in the resource system, or an empty string when there is none.
QString FindResourcePath(const std::string& name, TResourceType type = TResourceType::RCData);
bool ResourceExists(const std::string& name, TResourceType type = TResourceType::RCData);

// A read-only stream over the bytes of one resource, positioned at 0.
// Raises EResNotFound for an unknown name; writing raises EStreamError.
class TResourceStream : public TCustomMemoryStream {
public:
  explicit TResourceStream(const std::string& name, TResourceType type = TResourceType::RCData);
  TResourceStream(const TResourceStream&) = delete;
  TResourceStream& operator=(const TResourceStream&) = delete;

  int64_t Write(const void* buffer, int64_t count) override;

private:
  QByteArray FData;
};

// Writes the bytes of the raw-data resource Name into Stream at its position (the stream is
// not cleared first), then sets Stream's position to 0. For an unknown name it raises
// EResNotFound and leaves Stream as it was.
void LoadResourceToStream(const std::string& name, TMemoryStream& stream);

// The picture held by the raw-data resource Name in Format ("ICO" for an icon, "BMP" for
// a Windows bitmap), as it decodes. Raises EResNotFound for an unknown name,
// EInvalidGraphic ("Icon image is not valid", "Bitmap image is not valid") when the data
// is no such picture.
QImage LoadRCDataPicture(const std::string& name, const char* format);

// The bitmap resource Name as a 24-bit bitmap (QImage::Format_BGR888). Raises EResNotFound
// for an unknown name, EInvalidGraphic when the data is no picture.
QImage LoadBitmapResource(const std::string& name);

// The image list Name: its pictures 0, 1, ... in order, all of the first one's size.
// Raises EResNotFound for an unknown list, EInvalidGraphic for a broken picture.
TImageList LoadImageListResource(const std::string& name);
