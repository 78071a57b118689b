// Faults of the simulator's fault plan aimed at the next requests of some
// kind: no reply, a late or slow reply, a reply twice, a resend request,
// a damaged, split, merged or preceded reply, a dropped connection and an
// unplug in place of a reply. They stay until the next quiet period.
#pragma once

#include "SoakArea.h"

#include "tools/devsim/DevsimFaultPlan.h"

class CSoakFaultsArea : public CSoakArea {
public:
  using CSoakArea::CSoakArea;
  const char* Name() const override { return "faults"; }
  int Weight() const override { return 8; }
  void Act() override;

  // A rule drawn by the session's generator.
  DevsimFaultRule Draw();
  static std::string Describe(const DevsimFaultRule& rule);
};
