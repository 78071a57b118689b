// The edits of whole channels of the working preset that a page asks for:
// an output's routing, the L/R link copies, an output pasted onto another,
// the EQ resets and the pending flags of the sync pass. Each changes the
// model at once and, only while a device is connected, queues its frames on
// the link's command object under g_csSendQueue, a burst framed by master off
// and master on. It knows no window: the view offers these to its pages and
// tells them afterwards what changed.
#pragma once

#include "platform/WinTypes.h"

class CKTV_Data;
class CKTV_OutData;
class CLinkView;
class CMusic_InData;

class CChannelEdits {
public:
  explicit CChannelEdits(CLinkView& link);

  // The flags the sync pass reads; raised only while connected.
  void SetMasterPending(BOOL flag);
  void SetModePending(BOOL flag);

  // The output map and the crossover of `output` (all: of every output).
  // One output takes its role from the map first, connected or not.
  void SendOutputRouting(int output, BOOL all);
  // Copies each used left/right pair one way (0 left to right) and makes the
  // target follow the source's group; 1 when the current output was a target.
  int ApplyLinkLR(int direction);
  // The linked settings of `source` onto `target`, as one block.
  void CopyOutputChannel(int source, int target);
  // The same as a paste: a tweeter target keeps a safe high-pass.
  void PasteOutputChannel(int source, int target);
  // Every output on its own again (the link table rebuilt, no L/R link).
  void ResetLinks();

  // The current output's EQ and its link group's, current output first.
  void ResetOutputGroupEQ();
  void ResetOutputChannelEQ(int output);
  // Music input `channel`'s EQ; false when there is no such channel.
  bool ResetMusicEQ(int channel);
  // The channels the last resets touched (kept, never read again).
  CKTV_OutData* LastResetOutput() const { return m_pLastResetOutput; }
  CMusic_InData* LastResetMusic() const { return m_pLastResetMusic; }

private:
  CKTV_Data* Model() const;
  bool Connected() const;
  // `target` with `source`'s linked settings; null when either is missing or
  // they are the same output.
  CKTV_OutData* CopyLinkedSettings(int source, int target);
  // Packs `channel`'s record and queues it as a block of the working preset.
  void QueueOutputBlock(CKTV_OutData& channel, int output);

  CLinkView& m_link;
  CKTV_OutData* m_pLastResetOutput = nullptr;
  CMusic_InData* m_pLastResetMusic = nullptr;
};
