#error "libpng is engine_backend's alone: this library may not include it"
