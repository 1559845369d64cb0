// Smart-analysis settings of the channels.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"
#include "rzcgi/smart/plate_compare.h"
#include "rzcgi/smart/face_compare.h"
