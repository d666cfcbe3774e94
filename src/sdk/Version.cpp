#include "sdk/Version.hpp"
