// Recognition libraries and tasks.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/library/face_task.h"
#include "rzcgi/library/plate_message.h"
#include "rzcgi/library/face_picture_query.h"
#include "rzcgi/library/face_picture_change.h"
#include "rzcgi/library/face_databases.h"
#include "rzcgi/library/plate_databases.h"
#include "rzcgi/library/plate_library_json.h"
#include "rzcgi/library/plate_compare_tasks.h"
