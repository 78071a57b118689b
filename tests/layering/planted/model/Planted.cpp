/*
 * Pulls in model, protocol and link headers, one by relative path, and declares an empty class.
 */
#include "model/DataDefine.h"
#include "protocol/SendData.h"
#include "link/LinkView.h"
#include "../link/LinkGlobals.h"
#include "Planted.h"

class CLinkViewTestAccess {};
