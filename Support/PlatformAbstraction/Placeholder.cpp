#include "Tools/TalvoTypes.h"
