// Device settings and administration.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/device/media_search.h"
#include "rzcgi/device/motion_detection.h"
