// The send of a loaded preset file, with the pass the load was given.
#include "link/FileLoadSend.h"

#include "link/LinkView.h"

CFileLoadSend::CFileLoadSend(CLinkView& view, CDoorPass pass, int kind)
    : m_view(view), m_pass(std::move(pass)), m_kind(kind) {}

void CFileLoadSend::SendLoaded() { m_view.Transfers().SendLoadedPresetData(m_pass, m_kind); }
