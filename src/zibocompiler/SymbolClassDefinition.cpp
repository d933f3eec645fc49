/*
 * Defines only the class node's destructor, since the node carries no data.
 */
#include "zibocompiler/SymbolClassDefinition.h"

namespace zibocompiler {

CSymbolClassDefinition::~CSymbolClassDefinition() = default;

}  // namespace zibocompiler
