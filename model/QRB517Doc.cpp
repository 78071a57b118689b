/*
 * Starts a new document by clearing its title, and always reports success.
 */
#include "model/QRB517Doc.h"

BOOL CQRB517Doc::OnNewDocument() {
  m_strTitle.clear();
  return TRUE;
}
