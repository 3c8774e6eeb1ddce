// The program's module state: the start-up constants and field limits, the
// about box's texts, the template count, the expansion switch, the render
// geometry of the last rendering and the TIFF preview's bookkeeping. The
// application's start-up defaults and the window's adapters write it; the
// engine and the output writers never see it, they are handed plain values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document.h"
#include "output/tiff.h"

namespace Globals {

// Image scale: pixels per point of the code picture.
inline double theIS = 0.0;

// Field limits and steps of the four parameter fields.
inline int32_t MagHigh = 0, MagLow = 0, MagStep = 0;
inline int32_t MarginHigh = 0, MarginLow = 0, MarginStep = 0;
inline int32_t HeightHigh = 0, HeightLow = 0, HeightStep = 0;
inline int32_t BWAHigh = 0, BWALow = 0, BWAStep = 0;

// Unit constants (single precision, set once at start-up).
inline float PPM = 0.0f;
inline float theModule = 0.0f;
inline float theConA = 0.0f;
inline float theConZ = 0.0f;

// Line separator of generated text: one carriage return.
inline std::string theCR;

// The two contact texts of the about box.
inline std::string UKAddress;
inline std::string USAddress;

// Number of templates listed in the Formats menu.
inline int32_t theFormatSize = 0;

// The multi-colour expansion switch; agrees with the check box at all times.
inline bool theExpansion = false;

// Render geometry left by the last rendering.
inline double theCodeWidth = 0.0;          // pixels at the render scale
inline double theHeight = 0.0;             // pixels at the render scale
inline double theCodeWidthDisplay = 0.0;   // millimetres
inline double theCodeHeightDisplay = 0.0;  // millimetres
inline float theRat = 0.0f;                // widened width / nominal width

inline engine::Units units() { return engine::Units{PPM, theModule, theConA, theConZ}; }

}  // namespace Globals

namespace TIFFModule {

// The byte-order mark of the TIFF header, "MM" once setTIFFdefaults has run.
inline std::string theTIFFByteOrder;
// Size of the preview of the last document written, in pixels.
inline int32_t theTIFFscreenW = 0;
inline int32_t theTIFFscreenH = 0;
// The pixel bytes of that preview, element y holding row y.
inline std::vector<std::string> theTIFFmap;

inline void setTIFFdefaults() { theTIFFByteOrder = std::string(kBigEndian); }

}  // namespace TIFFModule
