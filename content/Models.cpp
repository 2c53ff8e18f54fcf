#include "content/Models.h"

#include "platform/render/MeshLibrary.h"

namespace kestravel {

void registerModels() {
    if (MeshLibrary::instance().find("stag")) return;  // every world registers; the meshes are built once
    addAnimalModels();
    addVehicleModels();
    addSceneryModels();
}

}  // namespace kestravel
