#pragma once

#include "localization/LocalizeText.h"

// The former name of LocalizeText, kept while the screens move over to it.
using LocalizedLabel = LocalizeText;
