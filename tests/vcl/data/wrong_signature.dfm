object frmWrongSignature: TfrmWrongSignature
  Caption = 'Assinatura errada'
  FormStyle = fsMDIChild
  Visible = True
  object edtCodigo: TEdit
    Left = 8
    OnChange = edtCodigoChange
    OnExit = edtCodigoBeforeCheck
  end
end
