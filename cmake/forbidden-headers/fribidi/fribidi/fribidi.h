#error "FriBidi is engine_backend's alone: this library may not include it"
