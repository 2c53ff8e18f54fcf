// The game's models, built in code and added to the renderer's mesh library under the kinds the
// scenes name: the animals (with the collars that mark targets), the car, the guide arrow and
// the landscapes' scenery.
//
// Code rather than model files: every model is a few dozen placed boxes, prisms and ellipsoids,
// so a builder call per part is shorter than any file format, needs no loader or converter, and
// the tests check the very meshes the game draws.
#pragma once

namespace kestravel {

void registerModels();

// Each group adds its kinds; registerModels calls them all.
void addAnimalModels();
void addVehicleModels();
void addSceneryModels();

}  // namespace kestravel
