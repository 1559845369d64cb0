// The base layer: everything the library's own code calls.
#pragma once

#include "RZBase/RZAuthen.h"
#include "RZBase/RZCrypto.h"
#include "RZBase/RZHttp.h"
#include "RZBase/RZJson.h"
#include "RZBase/RZObject.h"
#include "RZBase/RZPrintf.h"
#include "RZBase/RZString.h"
#include "RZBase/RZTime.h"
#include "RZBase/RZUrl.h"
#include "RZBase/RZXml.h"
