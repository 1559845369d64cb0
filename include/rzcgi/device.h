// Device settings and administration.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/device/media_search.h"
#include "rzcgi/device/motion_detection.h"
#include "rzcgi/device/alarm_ability.h"
#include "rzcgi/device/alarm_inputs.h"
#include "rzcgi/device/alarm_outputs.h"
#include "rzcgi/device/light_deterrence.h"
#include "rzcgi/device/alarm_disarming.h"
