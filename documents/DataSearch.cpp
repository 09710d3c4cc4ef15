/*
 * Refuses the parameterless reset by throwing on each call; panels supporting it override this.
 */
#include "documents/DataSearch.h"

#include "foundation/Exception.h"

namespace vendaria {

void IDataSearch::Clear() {
    throw Exception("Error you are using wrong function. \r\nUse cleartype(paytype: integer) instead.");
}

} // namespace vendaria
