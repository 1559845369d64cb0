#pragma once

#include "rzcgi/session.h"
