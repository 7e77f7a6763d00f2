#pragma once

#include <string>

// Strokes worked out independently of the program, shared by the unit and
// the end-to-end tests.

// Square ends from (0, 0) to (10, 0), radii 4 and 1, solids in 255 128 0
// and lines in colour 5.
inline const std::string kSquareStrokeOrange =
    "lc10 #ff8000\n"
    "sl 0.000000000000 4.000000000000 0.000000000000 -4.000000000000 10.000000000000 "
    "-1.000000000000 10.000000000000 1.000000000000\n"
    "lc5 \n"
    " 0.000000000000 4.000000000000 0.000000000000 -4.000000000000\n"
    " 0.000000000000 -4.000000000000 10.000000000000 -1.000000000000\n"
    " 10.000000000000 -1.000000000000 10.000000000000 1.000000000000\n"
    " 10.000000000000 1.000000000000 0.000000000000 4.000000000000\n";

// Round ends with arcs from (0, 0) to (100, 0), radii 4 and 1, solids in
// 0 0 255 and lines in colour 5.
inline const std::string kRoundStrokeBlue =
    "lc10 #0000ff\n"
    "sl 4.126315789474 3.998005042684 4.126315789474 -3.998005042684 99.031578947368 "
    "-0.999501260671 99.031578947368 0.999501260671\n"
    "sc 4.000000000000 0.000000000000 4.000000000000 1.000000000000 0.000000000000 "
    "1.539212128491 3.204761050197 5\n"
    "sc 99.000000000000 0.000000000000 1.000000000000 1.000000000000 0.000000000000 "
    "4.743973178688 3.078424256982 5\n"
    "lc5 \n"
    "ci 4.000000000000 0.000000000000 4.000000000000 88.190358737897 271.809641262103 "
    "1.000000000000 0.000000000000\n"
    " 4.126315789474 -3.998005042684 99.031578947368 -0.999501260671\n"
    "ci 99.000000000000 0.000000000000 1.000000000000 271.809641262103 88.190358737897 "
    "1.000000000000 0.000000000000\n"
    " 99.031578947368 0.999501260671 4.126315789474 3.998005042684\n";

// The level-1 construction records of that round stroke, before its
// outline: the tip centres as points, the tip circles, the four corners.
inline const std::string kRoundStrokeConstruction =
    "pt 4.000000000000 0.000000000000\npt 99.000000000000 0.000000000000\n"
    "ci 4.000000000000 0.000000000000 4.000000000000\n"
    "ci 99.000000000000 0.000000000000 1.000000000000\n"
    "pt 4.126315789474 3.998005042684\npt 4.126315789474 -3.998005042684\n"
    "pt 99.031578947368 0.999501260671\npt 99.031578947368 -0.999501260671\n";

// Its corners as a trace shows them, to one decimal.
inline const std::string kRoundStrokeCornerTrace =
    "## x01,y01= (4.1 , 4.0)  x02,y02= (4.1 , -4.0)\n"
    "## x11,y11= (99.0 , 1.0)  x12,y12= (99.0 , -1.0)\n";

// The stroke section that holds no stroke, and the restore block of a file
// that set no attribute.
inline const std::string kNoStroke = "# \n# \n";
inline const std::string kOpenRestore = "lg14\nly14\nlt20\nlc20\n";

// A file of one comment, and its result when no stroke is drawn (-m0): the
// comment, the empty stroke section and the open restore block.
inline const std::string kCommentFile = "# a\n";
inline const std::string kCommentResult = kCommentFile + kNoStroke + kOpenRestore;
// What a level-2 trace of that run prints.
inline const std::string kCommentTraceLevel2 =
    "#### debug #### isTest= 2 \n# Tcopy pass  jd_xmax=1\n"
    "## P1= (0.00 , 0.00)  P2= (0.00 , 0.00) \n";
