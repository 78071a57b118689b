#include "model/DataDefine.h"
#include "protocol/SendData.h"
#include "link/LinkView.h"
#include "Planted.h"
