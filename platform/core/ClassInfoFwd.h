// What a component header needs to declare `static void describe(ClassInfo<T>&)`, defined in its
// source file, so that the header does not pull in the registry and the JSON library.
#pragma once

namespace kestravel {

template <class T>
class ClassInfo;

}  // namespace kestravel
