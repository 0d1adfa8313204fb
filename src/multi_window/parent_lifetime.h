#pragma once

namespace zq::mw {

/// The child's side of ChildLifetime: a sub-window process that ends with the main window's.
class ParentLifetime {
public:
    /// Linux: the kernel kills this process when its parent dies; exits at once when the parent named in
    /// the environment (MultiWindowHost::parentPidEnvVar) is already gone. Nothing when the environment names
    /// none, and nothing on Windows, where the host's job object ends its children.
    static void bind();
};

} // namespace zq::mw
