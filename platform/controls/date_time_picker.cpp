namespace platform::controls { void RegisterDateTimeClasses() {} }
