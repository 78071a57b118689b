#include "link/PostedProgressSink.h"

#include <algorithm>

void CPostedProgressSink::SetPos(int pos) {
  // The bar clamps to its upper bound; compare what it would store.
  if (std::min(pos, m_state->GetUpper()) == m_state->GetPos()) return;
  m_state->SetPos(pos);
}
