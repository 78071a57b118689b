// The edits of whole channels of the working preset that a page asks for:
// an output's routing, the L/R link copies, an output pasted onto another
// and the EQ resets. Each takes the pass the link's door gave its action
// (link/SendDoor.h), which the page asked for before it changed anything:
// refused, it changes nothing; otherwise it changes the model at once and,
// when the pass sends, queues its frames under g_csSendQueue, a burst
// framed by master off and master on. A pass of another action is a fault
// (std::logic_error). It knows no window: the view offers these to its
// pages and tells them afterwards what changed.
#pragma once

#include "platform/WinTypes.h"

class CDoorPass;
class CKTV_Data;
class CKTV_OutData;
class CLinkView;
class CMusic_InData;

class CChannelEdits {
public:
  explicit CChannelEdits(CLinkView& link);

  // The output map and the crossover of `output` (all: of every output).
  // One output takes its role from the map first, linked or not.
  void SendOutputRouting(const CDoorPass& pass, int output, BOOL all);
  // Copies each used left/right pair one way (0 left to right) and makes the
  // target follow the source's group; 1 when the current output was a target.
  int ApplyLinkLR(const CDoorPass& pass, int direction);
  // The same as a paste: a tweeter target keeps a safe high-pass.
  void PasteOutputChannel(const CDoorPass& pass, int source, int target);
  // Every output on its own again (the link table rebuilt, no L/R link).
  void ResetLinks();

  // The current output's EQ and its link group's, current output first;
  // false when the door refused it (nothing changed).
  bool ResetOutputGroupEQ(const CDoorPass& pass);
  // Music input `channel`'s EQ; false when there is no such channel or the
  // door refused it.
  bool ResetMusicEQ(const CDoorPass& pass, int channel);
  // The channels the last resets touched (kept, never read again).
  CKTV_OutData* LastResetOutput() const { return m_pLastResetOutput; }
  CMusic_InData* LastResetMusic() const { return m_pLastResetMusic; }

private:
  CKTV_Data* Model() const;
  // `target` with `source`'s linked settings; null when either is missing or
  // they are the same output.
  CKTV_OutData* CopyLinkedSettings(int source, int target);
  // The linked settings of `source` onto `target`, as one block.
  void CopyOutputChannel(const CDoorPass& pass, int source, int target);
  void ResetOutputChannelEQ(const CDoorPass& pass, int output);
  // Packs `channel`'s record and queues it as a block of the working preset.
  void QueueOutputBlock(const CDoorPass& pass, CKTV_OutData& channel, int output);

  CLinkView& m_link;
  CKTV_OutData* m_pLastResetOutput = nullptr;
  CMusic_InData* m_pLastResetMusic = nullptr;
};
