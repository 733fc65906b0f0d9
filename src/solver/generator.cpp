#include "solver/generator.h"

#include <ostream>

#include "solver/stage_world.h"
#include "solver/verify.h"

namespace solver {

std::shared_ptr<Veltrane::StageData> GenerateStage(StageWorld&, int, int, uint32_t, int, StageReport*) { return nullptr; }
std::string RecipeIdea(int, int) { return ""; }
bool RunGenerate(const GenerateOptions&, std::ostream&) { return false; }

}  // namespace solver
