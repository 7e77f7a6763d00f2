#pragma once

constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y;
};

// A piece of an ellipse: the first axis has length r and points at angle
// tilt, the second is flat times as long. Angles are parameters measured
// from the first axis; a positive sweep turns counter-clockwise.
struct Arc {
  Point centre;
  double r, flat, tilt;  // tilt in radians
  double start, sweep;   // radians
};

Point arc_point(const Arc& arc, double angle);
Point arc_end(const Arc& arc);

// Whether the arc turns counter-clockwise on the drawing: a negative
// flatness mirrors the second axis and so the direction.
bool turns_left(const Arc& arc);

// The smallest axis-aligned box holding everything added to it.
struct Bounds {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;
};

void include(Bounds& b, Point p);
void include(Bounds& b, const Arc& arc);
