#pragma once

namespace penstroke::trig {

// The trigonometric functions of the geometry, made of IEEE additions,
// subtractions, multiplications, divisions and square roots alone. Those are
// rounded alike everywhere (the build forbids fused multiply-adds), so every
// build gets the same bits from the same arguments. The C runtimes' own
// functions differ in the last bit of some results (between the Linux and
// the Windows build: about 1 in 13 arc cosines, 1 in 17 arc sines, 1 in 300
// sines and cosines, 1 in 3 000 arc tangents; the Linux one also picks its
// code by the processor), and that shows in printed digits. The tables are
// computed by the compiler from their series; the constants of pi came from
// mpmath (tools/trig-reference --constants).
//
// Each result is the double nearest the exact value (correctly rounded),
// except where the exact value lies within about 2^-100 of its own size from
// a point halfway between two doubles: there the result may be the other
// neighbour, the same on every build.

// Of an angle in radians within a million radians (|x| <= 2^20, a few
// hundred thousand turns); NaN beyond that, where no stroke's angle goes.
double sin(double x);
double cos(double x);
struct SinCos {
  double sin, cos;
};
SinCos sin_cos(double x);  // both, for one argument reduction

// As the C functions, signed zeros, infinities and NaN included.
double atan2(double y, double x);
double asin(double x);
double acos(double x);

}  // namespace penstroke::trig
