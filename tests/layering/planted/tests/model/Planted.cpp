#include "model/KTV_Data.h"
#include "support/ChannelsFixtures.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformTempDir.h"
