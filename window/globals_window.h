// The program's named operations that read or write the main window's
// controls. Each is a thin adapter: it takes a snapshot of the document from
// the window (or writes values back through the controls' own setters, so
// their checks run) and calls the plain functions of engine/ and output/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/document.h"
#include "engine/layout.h"
#include "platform/picture.h"

namespace Globals {

// The preview picture, rebuilt by every redraw; absent until the first one.
inline pf::PicturePtr theSurfacePic;

// The document as the main window's controls hold it now.
engine::Document snapshot();

// Bar patterns of the entries as the fields hold them now.
std::string DecToBinary(const std::string& text);
std::string BinaryAssemble();
std::string BinaryFlag();
std::string BinaryBreak();
int32_t BinaryMeasure();

// Leave a rendering's geometry in module state, as every rendering does. The
// colour rendering writes all five values; the one-bit rendering writes the
// height display and the ratio always, the width display only when something
// was drawn, and leaves the pixel sizes of the last colour rendering.
void applyGeometry(const engine::CodeRender& render);
void applyGeometry(const engine::OneBitRender& render);

// The code picture at `scale` pixels per point (a recorded picture), or
// nullptr when there is nothing to draw; leaves the render geometry.
pf::PicturePtr DrawMain(double scale);
// The code for a page whose unit is the point, as Print puts it there: the
// rendering DrawMain makes at `scale` (it leaves the same render geometry),
// with every bar filled at its exact left edge and width from (left, top), so
// the code stands at its exact nominal size and the page's device resolution
// decides the edges. False, and nothing drawn, when there is nothing to draw.
bool DrawCodeOnPage(pf::Graphics& page, double left, double top, double scale);
// The one-bit rendering at one pixel per point, or nullptr.
pf::PicturePtr DrawTest();

// The middle of the default file name: the non-empty entry texts joined by "-".
std::string DecimalAssemble();

// The version text of the running program.
std::string SetVersion();

// Reads a settings block into the window's controls (entry texts, colours,
// parameter texts, the switch through the check box), then refreshes the
// swatches and erases the preview canvas.
void PrefsIn(const std::string& bytes);
// Reads the file at `path` whole into the window's controls as PrefsIn does.
// Throws pf::IOException naming the file, with the document untouched, when
// it cannot be read or holds no settings block.
void PrefsInFile(const std::string& path);
// Loads template `index` of the Formats menu and redraws.
void OpenTemplate(int32_t index);

// The whole EPS document for the window's document, the last redraw's preview
// picture and the last rendering's widening ratio. Once it is built, the
// preview's size and pixel rows stay in TIFFModule::theTIFFscreenW,
// theTIFFscreenH and theTIFFmap. Throws pf::IOException with a plain-words
// reason when no document can be built, and then leaves them as they were.
std::string PS_Standard();

}  // namespace Globals
