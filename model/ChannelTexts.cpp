/*
 * Turns raw parameter codes into the texts of the parameter tables; each function works only from
 * its one integer argument.
 */
#include "model/ChannelTexts.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"

std::string OnOffText(int on) { return on ? "On" : "OFF"; }

std::string NoiseGateText(int code) {
  if (code == 0) return "OFF";
  // Code 1 reads -119.0dBu and code 120 reads 0.0dBu.
  return FormatDecimal(code - 120.0, 1) + "dBu";
}

std::string PolarityText(int inverted) {
  return inverted ? LangText(Zh("反相"), En("Pol-")) : LangText(Zh("正相"), En("Pol+"));
}

std::string InputDelayText(int code) {
  // Code 55 reads 5.5ms, code 100 reads 10.0ms and code 150 reads 60.0ms.
  const double ms = code < 100 ? code / 10.0 : (code - 100) + 10.0;
  return FormatDecimal(ms, 1) + "ms";
}

// Value 300 reads 0.0 and 250 reads -5.0.
std::string ExtraText(int value) { return FormatDecimal((value - 300) / 10.0, 1); }
