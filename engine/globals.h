// Module state shared by the engine, the window and the output: the start-up
// constants, the field limits and the render geometry of the last rendering.
#pragma once

#include <cstdint>
#include <string>

#include "engine/document.h"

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

inline Units units() { return Units{PPM, theModule, theConA, theConZ}; }

}  // namespace Globals
