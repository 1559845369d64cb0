// The base layer's string is part of the public interface (records and
// exported functions carry it by value).
#pragma once
#include "rzcgi/RZString.h"
