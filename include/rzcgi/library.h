// Recognition libraries and tasks.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/library/face_task.h"
#include "rzcgi/library/plate_message.h"
