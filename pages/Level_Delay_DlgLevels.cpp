// The Volume page's levels: the music inputs, the outputs (with their link
// groups, switches and polarity) and the master; the marked output; the
// lamps; and the refresh of every column from the model.
#include "pages/Level_Delay_Dlg.h"
#include "pages/PageDoor.h"

#include "model/DataDefine.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/OutputLevelReadings.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/qt/WindowStyles.h"

#include <algorithm>

// ---- Music inputs -----------------------------------------------------------------------

void CLevel_Delay_Dlg::OnMusicLevel(int input) { ApplyMusicLevel(input, m_musicSpin[Input(input)].GetPos(), false); }

// A level equal to the model's changes nothing there (so nothing is sent);
// the other control of the pair follows in any case. One the door refuses
// leaves the model as it is, and both controls show it again.
void CLevel_Delay_Dlg::ApplyMusicLevel(int input, int value, bool fromFader) {
  CMusic_InData* channel = Music(input);
  if (!channel) return;
  if (value != channel->GetGain()) {
    if (!MayEditChannel(m_pServices)) {
      ShowLevel(m_musicSpin[input], channel->GetGain());
      m_musicFader[input].SetValue(channel->GetGain());
      return;
    }
    channel->SetGain(value);
  }
  if (fromFader) {
    m_musicSpin[input].SetPos(value);
  } else {
    m_musicFader[input].SetValue(value);
  }
  MarkOutput(-1);
}

// ---- Outputs ------------------------------------------------------------------------------

void CLevel_Delay_Dlg::OnOutputLevel(int output) {
  ApplyOutputLevel(output, m_outSpin[Output(output)].GetPos(), false);
}

// The gain setter carries the level to the output's link group; raising an
// output that is off switches it on.
void CLevel_Delay_Dlg::ApplyOutputLevel(int output, int value, bool fromFader) {
  CKTV_OutData* channel = Out(output);
  if (!channel) return;
  if (value != channel->GetGain()) {
    if (!MayEditChannel(m_pServices)) {
      ShowLevel(m_outSpin[output], channel->GetGain());
      m_outFader[output].SetValue(channel->GetGain());
      return;
    }
    channel->SetGain(static_cast<short>(value));
    if (!channel->GetOn()) {
      channel->SetOn(1);
      m_outOn[output].SetCheck(TRUE);
    }
  }
  if (fromFader) {
    m_outSpin[output].SetPos(value);
  } else {
    m_outFader[output].SetValue(value);
  }
  MarkLinkedOutputs(output);
}

// The output is marked before its group shows checked: marking takes the
// checks off the group marked before, which may be this very group.
void CLevel_Delay_Dlg::MarkLinkedOutputs(int output) {
  MarkOutputIfChanged(output);
  MirrorLinkedLevels(output);
}

// The other outputs of the group show the gains the model gave them; their
// positions show checked. Nothing is written to the model here.
void CLevel_Delay_Dlg::MirrorLinkedLevels(int output) {
  for (int j = 0; j < OUTPUT_COUNT; ++j) {
    if (j == output || g_nOutLinkGroup[j] != g_nOutLinkGroup[output]) continue;
    const CKTV_OutData* other = Out(j);
    if (!other) continue;
    ShowLevel(m_outSpin[j], other->GetGain());
    m_outFader[j].SetValue(other->GetGain());
    CheckOutputPosition(j, true);
  }
}

void CLevel_Delay_Dlg::OnOutputOn(int output) {
  ToggleOutput(output, m_outOn[output], &CKTV_OutData::GetOn, &CKTV_OutData::SetOn);
}

void CLevel_Delay_Dlg::OnOutputPhase(int output) {
  ToggleOutput(output, m_outPhase[output], &CKTV_OutData::GetPhase, &CKTV_OutData::SetPhase);
}

// The new state is the opposite of the model's: another page may have
// changed it since this button was drawn. Refused, the button shows the model's.
void CLevel_Delay_Dlg::ToggleOutput(int output, CBitButton& button, BYTE (CKTV_OutData::*get)() const,
                                    void (CKTV_OutData::*set)(BYTE)) {
  CKTV_OutData* channel = Out(output);
  if (!channel) return;
  if (!MayEditChannel(m_pServices)) {
    button.SetCheck((channel->*get)() ? TRUE : FALSE);
    return;
  }
  const BOOL state = (channel->*get)() ? FALSE : TRUE;
  (channel->*set)(static_cast<BYTE>(state));
  button.SetCheck(state);
  MarkOutput(output);
}

// ---- Master ---------------------------------------------------------------------------------
// The master word takes the device's whole range (0 OFF ... 66), so whatever
// the device, a file or the output page left there shows without a question.

void CLevel_Delay_Dlg::OnMasterLevel() { ApplyMasterLevel(m_masterSpin.GetPos(), false); }

void CLevel_Delay_Dlg::ApplyMasterLevel(int value, bool fromFader) {
  if (value != GetMasterLevel()) {
    SetMasterLevel(value);
    if (!GetMasterOn()) {
      SetMasterOn(TRUE);
      m_masterOn.SetCheck(TRUE);
    }
    if (m_pServices) m_pServices->SetMasterPending(TRUE);
  }
  if (fromFader) {
    m_masterSpin.SetPos(value);
  } else {
    m_masterFader.SetValue(value);
  }
  MarkOutput(-1);
}

void CLevel_Delay_Dlg::OnMasterOn() {
  const BOOL on = m_masterOn.GetCheck() ? FALSE : TRUE;
  SetMasterOn(on);
  if (m_pServices) m_pServices->SetMasterPending(TRUE);
  m_masterOn.SetCheck(on);
  MarkOutput(-1);
}

// ---- Faders ---------------------------------------------------------------------------------

// A fader's move changes its level; at the release the focus goes to its field.
void CLevel_Delay_Dlg::OnSliderMoved(int faderId, bool released) {
  CNumEdit* field = nullptr;
  if (faderId == IDC_MASTER_FADER) {
    ApplyMasterLevel(m_masterFader.GetValue(), true);
    field = &m_masterEdit;
  } else if (faderId >= IDC_MUSIC_FADER && faderId < IDC_MUSIC_FADER + INPUT_COUNT) {
    const int i = faderId - IDC_MUSIC_FADER;
    ApplyMusicLevel(i, m_musicFader[i].GetValue(), true);
    field = &m_musicEdit[i];
  } else if (faderId >= IDC_OUT_FADER && faderId < IDC_OUT_FADER + OUTPUT_COUNT) {
    const int o = faderId - IDC_OUT_FADER;
    ApplyOutputLevel(o, m_outFader[o].GetValue(), true);
    field = &m_outEdit[o];
  }
  if (released && field) field->SetFocus();
}

// ---- Marking ----------------------------------------------------------------------------------

void CLevel_Delay_Dlg::MarkOutput(int output) {
  if (m_nMarkedOutput >= 0 && m_nMarkedOutput < OUTPUT_COUNT) {
    const int group = g_nOutLinkGroup[m_nMarkedOutput];
    for (int j = 0; j < OUTPUT_COUNT; ++j) {
      if (j == m_nMarkedOutput || g_nOutLinkGroup[j] == group) CheckOutputPosition(j, false);
    }
  }
  if (output < 0 || output >= OUTPUT_COUNT) return;
  m_nMarkedOutput = output;
  CheckOutputPosition(output, true);
}

void CLevel_Delay_Dlg::MarkOutputIfChanged(int output) {
  if (output != m_nMarkedOutput) {
    MarkOutput(output);
    return;
  }
  // Marked already, its check perhaps cleared since: it shows again.
  CheckOutputPosition(output, true);
}

// Over an output's switch or polarity button the pointer marks that column.
void CLevel_Delay_Dlg::OnCtrlMouseMove(int controlId) {
  CBitButton* button = nullptr;
  int output = -1;
  if (controlId >= IDC_OUT_ON && controlId < IDC_OUT_ON + OUTPUT_COUNT) {
    output = controlId - IDC_OUT_ON;
    button = &m_outOn[output];
  } else if (controlId >= IDC_OUT_PHASE && controlId < IDC_OUT_PHASE + OUTPUT_COUNT) {
    output = controlId - IDC_OUT_PHASE;
    button = &m_outPhase[output];
  }
  if (!button) return;
  MarkOutput(output);
  button->SetFocus();
}

// ---- Lamps ------------------------------------------------------------------------------------

void CLevel_Delay_Dlg::UpdateOutputLamps(const COutputLevelReadings& readings) {
  for (int o = 0; o < OUTPUT_COUNT; ++o) m_lamps[o].SetLevel(readings.Reading(o));
}

void CLevel_Delay_Dlg::ClearOutputLamps() {
  for (CSLamp& lamp : m_lamps) lamp.Clear();
}

// ---- Refresh ----------------------------------------------------------------------------------

// A level the device holds outside the page's range shows at the range's
// nearest end without a question (the refresh runs after every read, shown
// or not); the model keeps the level until the user edits it.
void CLevel_Delay_Dlg::ShowLevel(CNumSpin& spin, int level) { spin.SetPos(std::clamp(level, 0, LEVEL_MAX)); }

void CLevel_Delay_Dlg::RefreshPage() {
  if (!m_bInitialised || !m_pKTVData) return;
  RefreshMaster();
  RefreshMusicColumns();
  m_nMarkedOutput = -1;
  RefreshOutputColumns();
  RefreshDiagram();
}

void CLevel_Delay_Dlg::RefreshMaster() {
  const int level = std::clamp(GetMasterLevel(), 0, MASTER_MAX);
  m_masterSpin.SetPos(level);
  m_masterFader.SetValue(level);
  m_masterOn.SetCheck(GetMasterOn() ? TRUE : FALSE);
  m_linkLR.ShowWindow(g_bLinkLR ? SW_SHOW : SW_HIDE);
}

// Input 5 has no column in input mode 2, input 6 none in modes 1 and 2.
void CLevel_Delay_Dlg::RefreshMusicColumns() {
  for (int i = 0; i < INPUT_COUNT; ++i) {
    const CMusic_InData* channel = Music(i);
    if (!channel) continue;
    ShowLevel(m_musicSpin[i], channel->GetGain());
    m_musicFader[i].SetValue(channel->GetGain());
    m_musicEdit[i].EnableEdit(TRUE);
    m_musicFader[i].Enable(TRUE);
    const bool shown = i < 4 || (i == 4 && g_nInMode != 2) || (i == 5 && g_nInMode == 0);
    const int show = shown ? SW_SHOW : SW_HIDE;
    m_musicEdit[i].ShowEdit(show);
    m_musicFader[i].ShowWindow(show);
    m_inputButton[i].ShowWindow(show);
  }
  SetInputButtonImages();
  CheckInputButton(g_nCurInCh);
}

void CLevel_Delay_Dlg::RefreshOutputColumns() {
  for (int o = 0; o < OUTPUT_COUNT; ++o) {
    const CKTV_OutData* channel = Out(o);
    if (!channel) continue;
    ShowLevel(m_outSpin[o], channel->GetGain());
    m_outFader[o].SetValue(channel->GetGain());
    m_outOn[o].SetCheck(channel->GetOn() ? TRUE : FALSE);
    m_outPhase[o].SetCheck(channel->GetPhase() ? TRUE : FALSE);
    const int role = SpkRoleOf(o);
    SetRoleLabel(o, role);
    ShowOutputColumn(o, role != SPK_ROLE_NONE);
  }
}

// An output without a role shows its placeholder instead of its column.
void CLevel_Delay_Dlg::ShowOutputColumn(int output, bool hasRole) {
  const int show = hasRole ? SW_SHOW : SW_HIDE;
  m_outEdit[output].ShowEdit(show);
  m_outFader[output].ShowWindow(show);
  m_outOn[output].ShowWindow(show);
  m_outPhase[output].ShowWindow(show);
  m_lamps[output].ShowWindow(show);
  m_placeholder[output].ShowWindow(hasRole ? SW_HIDE : SW_SHOW);
}
