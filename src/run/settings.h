#pragma once

namespace penstroke {

// The options of one run, as the host's invocation script gave them.
// Applied once at start-up; read-only afterwards.
struct RunSettings {
  int Mode = 1;       // shape: 1 square ends, 2 round ends with arcs, 3 pointed ends
  int iPenSR = 40;    // pen start radius, at reference point 1, in tenths of a unit
  int iPenER = 10;    // pen end radius, at reference point 2, in tenths of a unit
  int isLineOut = 1;  // output kind: > 1 writes solids; != 2 writes line outlines
  int iRed = 0;       // solid colour components
  int iGreen = 0;
  int iBlue = 0;
  int isTest = 0;  // trace level 0..3; anything but 0 keeps the host's file
  // -a: every line element of the exchange file becomes a stroke, in place of
  // the one between reference points 1 and 2.
  bool isAllLines = false;
  // -c: connected line elements are drawn as one stroke each ("chain"),
  // with or without -a.
  bool isChain = false;
  // -o: every -a stroke and -c chain starts at its end nearer to reference
  // point 1, a loop at its point nearest to it.
  bool isFromPoint1 = false;
  // -pN: the width profile of every stroke ("iProfile": 0 the straight
  // taper, 1 smooth, 2 sweep, 3 swell, 4 brush).
  int iProfile = 0;
  int isWait = 0;  // accepted for old invocation scripts; unused
  int iRound = 1;  // accepted for old invocation scripts; unused
  // "-x": an extra colour ("iro") and kind ("syu") of old scripts; unused.
  int exiro = 0;
  int exsyu = 0;
};

// Applies one argument that starts with '-' or '/' (the marker included).
// An unknown letter prints "\n illegal Option.\n" on stderr and changes nothing.
int opt(RunSettings& rs, const char* arg);

}  // namespace penstroke
