#pragma once

// The options of one run, as the host's invocation script gave them.
// Applied once at start-up; read-only afterwards.
struct RunSettings {
  int Mode = 1;       // 1 square ends, 2 round ends with arcs, 3 pointed ends
  int iPenSR = 40;    // pen radius at reference point 1, in tenths of a unit
  int iPenER = 10;    // pen radius at reference point 2, in tenths of a unit
  int isLineOut = 1;  // > 1 writes solids; != 2 writes line outlines
  int iRed = 0;
  int iGreen = 0;
  int iBlue = 0;
  int isTest = 0;  // trace level 0..3; anything but 0 keeps the host's file
  // -a: every line element of the exchange file becomes a stroke, in place of
  // the one between reference points 1 and 2.
  bool isAllLines = false;
  int isWait = 0;  // accepted for old invocation scripts; unused
  int iRound = 1;  // accepted for old invocation scripts; unused
  int exiro = 0;   // accepted for old invocation scripts; unused
  int exsyu = 0;   // accepted for old invocation scripts; unused
};

// Applies one argument that starts with '-' or '/' (the marker included).
// An unknown letter prints "\n illegal Option.\n" on stderr and changes nothing.
int opt(RunSettings& rs, const char* arg);

// The leading decimal integer of `text` as atoi reads it, but saturated
// at the int range instead of overflowing; 0 when no digit follows.
int leading_int(const char* text);
