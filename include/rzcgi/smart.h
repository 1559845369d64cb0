// Smart-analysis settings of the channels.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"
#include "rzcgi/smart/plate_compare.h"
#include "rzcgi/smart/face_compare.h"
#include "rzcgi/smart/face_overlay_stream.h"
#include "rzcgi/smart/preview_snapshot.h"
#include "rzcgi/smart/smart_search.h"
#include "rzcgi/smart/line_crossing_intrusion.h"
#include "rzcgi/smart/people_counting.h"
#include "rzcgi/smart/crowd_gathering.h"
#include "rzcgi/smart/heat_map.h"
#include "rzcgi/smart/smart_plan_exclusion.h"
#include "rzcgi/smart/smart_reject_choice.h"
