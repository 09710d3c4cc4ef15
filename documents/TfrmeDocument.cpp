#include "documents/TfrmeDocument.h"
