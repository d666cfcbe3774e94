#include "foundation/settings/Version.hpp"
